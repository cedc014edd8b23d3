#pragma once

#include "delivery/DeliveryWorkflow.h"
#include "warehouse/DocumentWorkList.h"
#include "widgets/TwoListChooser.h"

// One of the two choosers below a dispatch list: candidates read from the
// database (cars not disposed, active porters), the chosen rows in memory
// only.  A double click moves a row across.
class DispatchPickList : public TwoListChooser
{
    Q_OBJECT
public:
    DispatchPickList(const QString& name, const QString& availableCaption, const QString& chosenCaption,
                     QString select, QString keyField, QList<GridColumn> columns, QWidget* parent = nullptr);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    // The chosen rows, each with the columns' fields in their order.
    const QList<QStringList>& chosen() const { return m_chosen; }
    // Gives every chosen row back.
    void clearChosen();

protected:
    SqlCondition candidateStatement() const override;
    ChosenRows chosenRows() const override;
    void addChosen(int candidateRow) override;
    void removeChosen(int chosenRow) override;
    QString chosenCountText(int count) const override;

private:
    QString m_select, m_key, m_chosenCaption;
    QList<GridColumn> m_columns;
    QList<QStringList> m_chosen;
};

// What the lists of one road (delivery or pick-up) share: its rows (a
// transfer by its receiving row, the stores' route as address), the partner
// combo (customers or suppliers) with its labels, date, person and document
// kinds.
void ApplyDeliveryRoad(DocumentWorkListSpec& spec, const DeliveryVariant& variant);

// The two dispatch lists (送货派工, 拉货派工): the documents ready for
// dispatch of the variant's kinds, the cars and porters to send, and
// "保存派工", which dispatches the marked documents through the workflow,
// prints the jobs as parameter 39 says and tells what happened.
class TFrmDeliveryDispatch : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    TFrmDeliveryDispatch(TDeliveryClass jobClass, QWidget* parent = nullptr);

    const DeliveryVariant& variant() const { return m_variant; }

    DispatchPickList* CarList;
    DispatchPickList* TruckManList;

public slots:
    void SaveClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;

private:
    const DeliveryVariant& m_variant;
};
