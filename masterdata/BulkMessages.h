#pragma once

#include "masterdata/SmsSendList.h"

#include <QList>

class GridModel;
class QWidget;
class TFrmPlmsg;

// "短信发送", the bulk messages: one message composed for a list of
// recipients and queued.
// The rows of a caller's grid as recipients, ticked where `msgflag` is not 0.
QList<SmsRecipient> SmsRecipientsOf(const GridModel& rows);

// Opens the send list, modal over owner (none: the form it is opened from);
// it frees itself when closed.
TFrmPlmsg* ShowSmsSendList(const QList<SmsRecipient>& recipients, int kind, const QString& number,
                           QWidget* owner = nullptr);
TFrmPlmsg* ShowSmsSendList(const GridModel& recipients, int kind, const QString& number, QWidget* owner = nullptr);
