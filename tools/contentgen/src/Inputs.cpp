/*
 * Resolves package files to paths under one folder and records each request on the way. version()
 * reads through read(), and read() through path(), so the record covers all three.
 */
#include "Inputs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace contentgen {

Inputs::Inputs(QString folder)
    : m_folder(std::move(folder))
    , m_used(std::make_shared<QStringList>())
{
}

QString Inputs::path(const QString &package, const QString &path) const
{
    const QString relative = package + u'/' + path;
    // Recorded once, and before anything is opened, so a file that then fails to open is listed
    // too.
    if (!m_used->contains(relative))
        m_used->append(relative);
    return m_folder + u'/' + relative;
}

QByteArray Inputs::read(const QString &package, const QString &file) const
{
    const QString where = path(package, file);
    QFile f(where);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QString(where + QStringLiteral(": cannot be opened")).toStdString());
    return f.readAll();
}

QString Inputs::version(const QString &package) const
{
    // Broken JSON or a missing key also ends as an empty string, caught below.
    const QString v = QJsonDocument::fromJson(read(package, QStringLiteral("package.json")))
                          .object().value(QStringLiteral("version")).toString();
    if (v.isEmpty())
        throw std::runtime_error(QString(package + QStringLiteral("/package.json names no version")).toStdString());
    return v;
}

QStringList Inputs::used() const
{
    // Sorts a copy; the shared record keeps its order of first use.
    QStringList list = *m_used;
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace contentgen
