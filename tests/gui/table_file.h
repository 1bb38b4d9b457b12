// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tables in tests/tables/ that the desktop window's tests share with the web
// edition's: one row a line, its fields separated by "|" and trimmed; blank lines and
// lines starting with # are skipped. KORVANE_TEST_TABLES is the folder, set by the build.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// Every row of the file, or an empty list when it cannot be read, which the caller
// fails on.
inline QList<QStringList> read_table(const QString& file_name)
{
    QFile file(QStringLiteral(KORVANE_TEST_TABLES "/") + file_name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        QStringList fields = line.split(u'|');
        for (QString& field : fields) {
            field = field.trimmed();
        }
        rows << fields;
    }
    return rows;
}
