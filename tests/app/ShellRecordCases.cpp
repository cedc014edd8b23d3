// The shell's family: the announcement of the settings row, typed and
// stored as its dialog closes.

#include "shell/UntTonggao.h"
#include "tests/app/RecordCases.h"
#include "tests/support/MessageRecorder.h"

#include <QPlainTextEdit>

void AddShellRecordCases(RecordCaseBook& book)
{
    // versioned by its text: the other settings' saves are no change to it
    book.add(QStringLiteral("通告设置"),
             {{}, {}, {},
              [&book] {
                  return book.insert(QStringLiteral("update SysSetInfo set TonggaoInfo = '周五盘点' "
                                                    "where RecNum = (select RecNum from SysSetInfo order by RecNum "
                                                    "limit 1) returning RecNum"));
              },
              [](int) {
                  TFrmTonggao d;
                  d.show();
                  d.MemoTg->setPlainText(QStringLiteral("周六盘点"));
                  RecordCaseBook::aboutToSave();
                  // shown the other's text, the operator does not choose his own
                  if (auto* recorder = dynamic_cast<MessageRecorder*>(messageSink()))
                      recorder->answerNext(IDNO);
                  d.done(0);
              },
              QStringLiteral("TonggaoInfo"),
              false});
}
