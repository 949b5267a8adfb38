// The sound server connection on libpulse: PulseAudio, or PipeWire through
// its PulseAudio service.
#include "platform/SoundServer.h"

#include "formats/Wav.h"

#include <QByteArray>
#include <QFile>
#include <QLibrary>

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace mapovnik {

namespace {

// libpulse is loaded when the first sound is played, not with the program:
// it brings a dozen libraries of its own (sound file formats, codecs), whose
// loading would cost every start-up before the first screen, which plays
// nothing. Only its header is built against.
#define MAPOVNIK_PULSE_FUNCTIONS(F) \
    F(pa_channel_map_init_extend) \
    F(pa_context_connect) \
    F(pa_context_disconnect) \
    F(pa_context_get_state) \
    F(pa_context_new_with_proplist) \
    F(pa_context_set_state_callback) \
    F(pa_context_unref) \
    F(pa_frame_size) \
    F(pa_operation_cancel) \
    F(pa_operation_get_state) \
    F(pa_operation_unref) \
    F(pa_proplist_free) \
    F(pa_proplist_new) \
    F(pa_proplist_sets) \
    F(pa_sample_spec_valid) \
    F(pa_stream_begin_write) \
    F(pa_stream_cancel_write) \
    F(pa_stream_connect_playback) \
    F(pa_stream_disconnect) \
    F(pa_stream_drain) \
    F(pa_stream_get_state) \
    F(pa_stream_new) \
    F(pa_stream_set_write_callback) \
    F(pa_stream_unref) \
    F(pa_stream_write) \
    F(pa_threaded_mainloop_free) \
    F(pa_threaded_mainloop_get_api) \
    F(pa_threaded_mainloop_lock) \
    F(pa_threaded_mainloop_new) \
    F(pa_threaded_mainloop_set_name) \
    F(pa_threaded_mainloop_start) \
    F(pa_threaded_mainloop_stop) \
    F(pa_threaded_mainloop_unlock) \
    F(pa_usec_to_bytes)

struct PulseFunctions
{
#define MAPOVNIK_PULSE_DECLARE(name) decltype(&::name) name = nullptr;
    MAPOVNIK_PULSE_FUNCTIONS(MAPOVNIK_PULSE_DECLARE)
#undef MAPOVNIK_PULSE_DECLARE
    bool loaded = false;
};

// libpulse's functions, all of them or none (the library cannot be loaded:
// then there is no sound server to play on).
const PulseFunctions &pulse()
{
    static const PulseFunctions functions = [] {
        // Stays loaded: the QLibrary object going away does not unload it.
        QLibrary library(QStringLiteral("pulse"), 0);
        PulseFunctions f;
        if (!library.load())
            return f;
        bool all = true;
#define MAPOVNIK_PULSE_RESOLVE(name) \
    f.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name)); \
    all = all && f.name;
        MAPOVNIK_PULSE_FUNCTIONS(MAPOVNIK_PULSE_RESOLVE)
#undef MAPOVNIK_PULSE_RESOLVE
        f.loaded = all;
        return all ? f : PulseFunctions{};
    }();
    return functions;
}

// How much sound the server is asked to keep queued ahead of what is heard.
constexpr pa_usec_t QueuedSound = 200000;

// libpulse's description of a sample format: sample type, channels, rate.
using ServerFormat = pa_sample_spec;

// The format the server is told a WAV file's samples have.
ServerFormat serverFormat(const formats::WavFormat &wav)
{
    ServerFormat server{};
    switch (wav.sample) {
    case formats::WavFormat::Sample::UInt8: server.format = PA_SAMPLE_U8; break;
    case formats::WavFormat::Sample::Int16: server.format = PA_SAMPLE_S16LE; break;
    case formats::WavFormat::Sample::Int32: server.format = PA_SAMPLE_S32LE; break;
    case formats::WavFormat::Sample::Float: server.format = PA_SAMPLE_FLOAT32LE; break;
    }
    server.channels = static_cast<uint8_t>(std::clamp(wav.channels, 0, 255));
    server.rate = static_cast<uint32_t>(std::max(wav.sampleRate, 0));
    return server;
}

struct LoopDeleter
{
    void operator()(pa_threaded_mainloop *loop) const
    {
        pulse().pa_threaded_mainloop_stop(loop);
        pulse().pa_threaded_mainloop_free(loop);
    }
};

struct ContextDeleter
{
    void operator()(pa_context *context) const
    {
        pulse().pa_context_set_state_callback(context, nullptr, nullptr);
        if (PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(context)))
            pulse().pa_context_disconnect(context);
        pulse().pa_context_unref(context);
    }
};

struct StreamDeleter
{
    void operator()(pa_stream *stream) const
    {
        pulse().pa_stream_set_write_callback(stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pulse().pa_stream_get_state(stream)))
            pulse().pa_stream_disconnect(stream); // what it still had queued is not heard
        pulse().pa_stream_unref(stream);
    }
};

struct OperationDeleter
{
    void operator()(pa_operation *operation) const
    {
        if (pulse().pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pulse().pa_operation_cancel(operation);
        pulse().pa_operation_unref(operation);
    }
};

struct ProplistDeleter
{
    void operator()(pa_proplist *list) const { pulse().pa_proplist_free(list); }
};

// Holds the server thread's lock for a scope. Never taken in a callback: the
// server thread calls them with the lock held.
class ServerLock
{
public:
    explicit ServerLock(pa_threaded_mainloop *loop)
        : m_loop(loop)
    {
        pulse().pa_threaded_mainloop_lock(m_loop);
    }
    ~ServerLock() { pulse().pa_threaded_mainloop_unlock(m_loop); }
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

// Everything here but the constructor and destructor runs with the server
// thread's lock held: the public calls take it, and the server thread holds
// it while it runs the callbacks.
class Connection final : public SoundServer
{
public:
    Connection() = default;
    ~Connection() override
    {
        if (!m_loop)
            return;
        {
            ServerLock lock(m_loop.get());
            closeStream();
            m_context.reset();
        }
        m_loop.reset();
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Ends the sound playing now and starts the samples of `wav` (an open,
    // playable stream): false when there is no server to play them on.
    bool play(formats::WavStream wav, const QString &name) override
    {
        if (!pulse().loaded)
            return false;
        const ServerFormat format = serverFormat(*wav.format);
        if (!pulse().pa_sample_spec_valid(&format) || !wav.file->seek(wav.samplesAt))
            return false;
        if (!m_loop) {
            m_loop.reset(pulse().pa_threaded_mainloop_new());
            if (!m_loop)
                return false;
            pulse().pa_threaded_mainloop_set_name(m_loop.get(), "mapovnik-sound");
            if (pulse().pa_threaded_mainloop_start(m_loop.get()) < 0) {
                pulse().pa_threaded_mainloop_free(m_loop.release());
                return false;
            }
        }
        ServerLock lock(m_loop.get());
        closeStream();
        if (!connectContext())
            return false;
        m_file = std::move(wav.file);
        m_left = wav.samplesLength;
        m_format = format;
        m_name = name.toUtf8();
        // The stream opens as soon as the connection is up; a connection
        // that fails on the way drops the sound.
        if (pulse().pa_context_get_state(m_context.get()) == PA_CONTEXT_READY)
            openStream();
        return true;
    }

    void stop() override
    {
        if (!m_loop)
            return;
        ServerLock lock(m_loop.get());
        closeStream();
    }

private:
    // A connection to the server, made anew when the last one failed (the
    // server went away) or was never made.
    bool connectContext()
    {
        if (m_context && !PA_CONTEXT_IS_GOOD(pulse().pa_context_get_state(m_context.get())))
            m_context.reset();
        if (m_context)
            return true;
        std::unique_ptr<pa_proplist, ProplistDeleter> properties(pulse().pa_proplist_new());
        pulse().pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_NAME, "Mapovník");
        pulse().pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ID, "io.github.mapovnik.Mapovnik");
        pulse().pa_proplist_sets(properties.get(), PA_PROP_APPLICATION_ICON_NAME, "mapovnik");
        pulse().pa_proplist_sets(properties.get(), PA_PROP_MEDIA_ROLE, "game");
        m_context.reset(pulse().pa_context_new_with_proplist(pulse().pa_threaded_mainloop_get_api(m_loop.get()), "Mapovník",
                                                     properties.get()));
        if (!m_context)
            return false;
        pulse().pa_context_set_state_callback(m_context.get(), &Connection::contextChanged, this);
        // A game does not start a sound server of its own where the desktop
        // runs none.
        if (pulse().pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            m_context.reset();
            return false;
        }
        return true;
    }

    void openStream()
    {
        pa_channel_map channels;
        if (!pulse().pa_channel_map_init_extend(&channels, m_format.channels, PA_CHANNEL_MAP_WAVEEX)) {
            closeStream();
            return;
        }
        m_stream.reset(pulse().pa_stream_new(m_context.get(), m_name.constData(), &m_format, &channels));
        if (!m_stream) {
            closeStream();
            return;
        }
        pulse().pa_stream_set_write_callback(m_stream.get(), &Connection::writable, this);
        pa_buffer_attr buffer;
        buffer.maxlength = static_cast<uint32_t>(-1);
        buffer.tlength = static_cast<uint32_t>(pulse().pa_usec_to_bytes(QueuedSound, &m_format));
        buffer.prebuf = static_cast<uint32_t>(-1);
        buffer.minreq = static_cast<uint32_t>(-1);
        buffer.fragsize = static_cast<uint32_t>(-1);
        if (pulse().pa_stream_connect_playback(m_stream.get(), nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0)
            closeStream();
    }

    // Ends the sound: its stream closes and what it still had queued is not
    // heard.
    void closeStream()
    {
        m_draining.reset();
        m_stream.reset();
        m_file.reset();
        m_left = 0;
    }

    // The server has room for `bytes` more: read them from the file, up to
    // the end of the samples or of a file cut short.
    void feed(size_t bytes)
    {
        const size_t frame = pulse().pa_frame_size(&m_format);
        bool ended = false;
        while (!ended && bytes >= frame) {
            if (!m_file || m_left < qint64(frame)) {
                ended = true;
                break;
            }
            void *data = nullptr;
            size_t size = std::min<size_t>(bytes, size_t(m_left));
            if (pulse().pa_stream_begin_write(m_stream.get(), &data, &size) < 0 || !data) {
                ended = true;
                break;
            }
            size = std::min<size_t>(size, size_t(m_left));
            qint64 got = m_file->read(static_cast<char *>(data), qint64(size));
            if (got > 0)
                got -= got % qint64(frame);
            if (got <= 0) {
                pulse().pa_stream_cancel_write(m_stream.get());
                ended = true; // the file was cut short
                break;
            }
            if (pulse().pa_stream_write(m_stream.get(), data, size_t(got), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                ended = true;
                break;
            }
            m_left -= got;
            bytes -= size_t(got);
        }
        if (!ended && m_file && m_left >= qint64(frame))
            return;
        endOfSamples();
    }

    // Everything there is has been handed over: the stream plays out what it
    // holds, then closes.
    void endOfSamples() noexcept
    {
        m_file.reset();
        m_left = 0;
        pulse().pa_stream_set_write_callback(m_stream.get(), nullptr, nullptr);
        m_draining.reset(pulse().pa_stream_drain(m_stream.get(), &Connection::drained, this));
    }

    static void contextChanged(pa_context *context, void *self)
    {
        auto *connection = static_cast<Connection *>(self);
        switch (pulse().pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (connection->m_file && !connection->m_stream)
                connection->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The server went away; the next sound connects again.
            connection->m_draining.reset();
            connection->m_file.reset();
            connection->m_left = 0;
            break;
        default:
            break;
        }
    }

    static void writable(pa_stream *stream, size_t bytes, void *self)
    {
        // Nothing may leave a callback of the server's thread: should even
        // reading the file fail that way (memory running out), the sound
        // ends there.
        auto *connection = static_cast<Connection *>(self);
        try {
            connection->feed(bytes);
        } catch (...) {
            pulse().pa_stream_cancel_write(stream); // (a write begun, if any)
            connection->endOfSamples();
        }
    }

    static void drained(pa_stream *stream, int, void *self)
    {
        // Heard to its end: the stream closes, so the server stops waking
        // the program for it.
        auto *connection = static_cast<Connection *>(self);
        if (stream == connection->m_stream.get())
            pulse().pa_stream_disconnect(stream);
    }

    std::unique_ptr<pa_threaded_mainloop, LoopDeleter> m_loop;
    std::unique_ptr<pa_context, ContextDeleter> m_context;
    std::unique_ptr<pa_stream, StreamDeleter> m_stream;
    std::unique_ptr<pa_operation, OperationDeleter> m_draining;
    // The sound waiting for its stream, then being played: its file, read up
    // to the end of its samples.
    std::unique_ptr<QIODevice> m_file;
    qint64 m_left = 0;
    ServerFormat m_format{};
    QByteArray m_name;
};

} // namespace

std::unique_ptr<SoundServer> SoundServer::make()
{
    return std::make_unique<Connection>();
}

} // namespace mapovnik
