/*
 * Runs one empty test slot, which passes once the program starts.
 */
#include <QTest>
class T : public QObject { Q_OBJECT private slots: void x() {} };
QTEST_MAIN(T)
#include "tst_login.moc"
