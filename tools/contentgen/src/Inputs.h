#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace contentgen {

// The data the generator draws from: files of the openly licensed data
// packages, kept as PACKAGE/PATH in one folder, as npm lays packages out.
// The source tree carries the few files the generator reads, with each
// package's licence, in tools/contentgen/inputs; refresh-inputs.sh takes
// them anew from npm. Every file asked for is remembered, so that the
// refresh keeps exactly those.
class Inputs
{
public:
    explicit Inputs(QString folder);

    // The path of PATH in PACKAGE, remembered as used.
    QString path(const QString &package, const QString &path) const;
    // Its bytes. Throws std::runtime_error when it cannot be read.
    QByteArray read(const QString &package, const QString &path) const;
    // The version of PACKAGE in its package.json. Throws std::runtime_error
    // when it names none.
    QString version(const QString &package) const;

    // Every file asked for so far, as PACKAGE/PATH, sorted.
    QStringList used() const;

private:
    QString m_folder;
    std::shared_ptr<QStringList> m_used;
};

} // namespace contentgen
