// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF files other programs wrote (LibreOffice, AbiWord, pandoc, the rich-edit style), the
// command-line and search fixtures and the fuzzing seeds, as rows of a data-driven test with
// one QByteArray column named "data".
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

inline void addRtfSampleRows()
{
    const QStringList folders = {QStringLiteral(QM_FIXTURES "/rtf"), QStringLiteral(QM_FIXTURES "/search"),
                                 QStringLiteral(QM_FIXTURES "/cli"),
                                 QStringLiteral(QM_FIXTURES "/../../fuzz/corpus/rtfreader")};
    for (const QString &folder : folders) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file.filePath()));
            QTest::newRow(qPrintable(file.fileName())) << f.readAll();
        }
    }
}
