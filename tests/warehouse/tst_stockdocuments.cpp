#include "tests/support/TestMain.h"
class TestStockDocuments : public QObject { Q_OBJECT };
VELMORA_TEST_MAIN(TestStockDocuments)
#include "tst_stockdocuments.moc"
