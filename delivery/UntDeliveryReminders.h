#pragma once

#include "warehouse/DocumentWorkList.h"

// "配送超时": open jobs whose document's wanted date has passed; read at
// show with the panel folded.  The dashboard's overdue counter counts the
// same rows.
class TFrmDeliveryChaoTime : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmDeliveryChaoTime(QWidget* parent = nullptr);

protected:
    void memberConditions(FilterBuilder& filters) const override;
};

// "预约配送": printed documents not yet dispatched whose wanted date falls
// within parameter 41 days (past dates included); read at show.  The
// dashboard's due counter counts the same rows.
class TFrmCarDeliveryYuYue : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmCarDeliveryYuYue(QWidget* parent = nullptr);

protected:
    void memberConditions(FilterBuilder& filters) const override;
};
