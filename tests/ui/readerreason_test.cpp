// What the user reads of the readers' messages.
#include "readerreason.h"

#include <QTest>

class ReaderReasonTest : public QObject {
    Q_OBJECT

private slots:
    void dropsInternalPrefixes_data()
    {
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none") << "" << "";
        QTest::newRow("native reader") << "KXM::read - Missing KXM header" << "Missing KXM header";
        QTest::newRow("load check with line break") << "loadModelFile - mesh 1 [a] has no triangles\n"
                                                    << "mesh 1 [a] has no triangles";
        // The 3DS open failure names itself on a line of its own, then the reason.
        QTest::newRow("two lines") << "Loading 3DS file failed.\nKXM::importFrom3ds - the file ends early\n"
                                   << "Loading 3DS file failed. the file ends early";
        // The OBJ reader's warning and error follow each other without a line break.
        QTest::newRow("run together") << "KXM::importFromOBJ - Smoothing groups are not kept.KXM::importFromOBJ - Line 3: bad"
                                      << "Smoothing groups are not kept. Line 3: bad";
        // Only an identifier and " - " at the start is a prefix.
        QTest::newRow("dash in the text") << "Mesh::read - Invalid name a - b" << "Invalid name a - b";
        QTest::newRow("no prefix") << "the file is read-only" << "the file is read-only";
    }

    void dropsInternalPrefixes()
    {
        QFETCH(QString, messages);
        QFETCH(QString, reason);
        QCOMPARE(readerReason(messages.toStdString()), reason);
    }
};

QTEST_MAIN(ReaderReasonTest)
#include "readerreason_test.moc"
