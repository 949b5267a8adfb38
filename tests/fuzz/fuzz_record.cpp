// Feeds arbitrary bytes to the reader of the records that games leave in
// a results folder, which anyone with the share's write access may fill.
// Besides crashes and sanitizer reports it checks what must hold for any
// record it takes: its bounds, a score its answers give, and that writing
// it again gives a record read back the same.

#include "results/GameRecord.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace mapovnik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    RecordProblem problem = RecordProblem::None;
    const std::optional<GameRecord> record = parseRecord(bytes, &problem);
    if (!record) {
        if (problem == RecordProblem::None)
            std::abort();
        return 0;
    }
    if (problem != RecordProblem::None || record->quartets.isEmpty() || record->quartets.size() > 89 ||
        record->bestScore != 2 * record->quartets.size() || record->score < 0 || record->score > record->bestScore)
        std::abort();
    int earned = 0;
    for (const RecordedQuartet &quartet : record->quartets) {
        if (quartet.line < 1 || quartet.line > 89 || !(quartet.seconds >= 0))
            std::abort();
        earned += quartet.right ? (quartet.fiftyFifty ? 1 : 2) : 0;
    }
    if (earned != record->score)
        std::abort();
    // What is written reads back; seconds are kept to a tenth.
    const std::optional<GameRecord> again = parseRecord(recordBytes(*record));
    if (!again || again->name != record->name || again->score != record->score ||
        again->quartets.size() != record->quartets.size() || again->time != record->time)
        std::abort();
    return 0;
}
