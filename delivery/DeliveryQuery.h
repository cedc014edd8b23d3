#pragma once

#include "delivery/DeliveryQueryService.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/QueryListForm.h"

#include <functional>

class GridModel;

// The criteria panel the delivery query and the delivery statistics share:
// two date ranges by kind over document and job dates, store, partner and
// department, the texts, the plate (exact), the content box with its kind
// (配送内容: the goods text, else the reason a job failed), the job's
// state, the document kind (其他配送单 too), the other-delivery kind and a
// person by kind (job persons, document persons, either salesperson, a
// porter of the job).
QList<FilterControl> DeliveryQueryFilters();
// The panel's conditions (a person chosen without a kind is the first
// kind's), then the scopes: other deliveries, without a document, pass them.
void DeliveryQueryConditions(const TQueryFilterPanel& panel, FilterBuilder& filters);
// The porter chosen under the person kind 搬运员; empty for any other.
QString DeliveryQueryPorter(const TQueryFilterPanel& panel);
// The fee sums of a list of jobs: "运费：… 过路费：… 搬运费：… 其他费：…".
QString DeliveryFeeSums(const GridModel* rows);
// Prints a job once more with the layout (the output asked first); a
// failure is told.
void ReprintDeliveryJob(QWidget* parent, int delId, int layout);

// "配送查询": every job with its document after "查询", with the fee sums;
// "单据详情" for a job with a document, "特权打印" prints the job again.
class TFrmDeliverySearch : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmDeliverySearch(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    // The layout "特权打印" prints the current job with: 0 a delivery, 2 a
    // pick-up (each + parameter 38), 4 an other delivery.
    static int reprintLayout(int jobClass);
    // Tests stand in for the document viewer.
    void setDetailHandler(std::function<void(int key)> handler) { m_detail = std::move(handler); }

    QToolButton* BtnDetail;
    QToolButton* BtnPrint;

public slots:
    void DetailClick();
    void PrintClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override;

private:
    std::function<void(int)> m_detail;
};
