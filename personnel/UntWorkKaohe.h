#pragma once

#include "widgets/RegisterList.h"

class QLabel;

// "加班请假": the overtime and leave records ("明细表", leave rows drawn red)
// and the per-person summary over the same conditions ("汇总表").  The
// status line adds the hours of both kinds ("小时："), the allowances, the
// deductions and their difference.  After a dialog or a step the records
// are read again while the counts, sums and summary stay those of the last
// "查询".
class TFrmWorkKaohe : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmWorkKaohe(QWidget* parent = nullptr);

    static RegisterSpec listSpec();

    QLabel* RzStatusPane3;  // 小时：
    QLabel* RzStatusPane4;  // 补助金额：
    QLabel* RzStatusPane5;  // 扣款金额：
    QLabel* RzStatusPane6;  // 补扣差异：

protected:
    void afterQuery(bool opened) override;
};
