#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The numbering series of the documents, rows of SetXuhaoNo.
enum TXuhaoNo : int {
    xnPurchasePlan = 1,
    xnPurchaseReceipt = 2,
    xnPurchaseReturn = 3,
    xnProductionPlan = 4,
    xnProductionOrder = 5,
    xnSalesOrder = 6,
    xnSalesIssue = 7,
    xnSalesReturn = 8,
    xnOtherReceipt = 9,
    xnOtherIssue = 10,
    xnTransfer = 11,
    xnAssembly = 13,
    xnStockPriceAdjust = 14,
    xnDelivery = 15,
    xnPickUp = 16,
    xnVehicleInternalUse = 17,
    xnVehicleInspection = 18,
    xnVehicleInsurance = 19,
    xnVehicleMaintenance = 20,
    xnVehicleRefuel = 21,
    xnVehicleViolation = 22,
    xnVehicleAccident = 23,
    xnOtherIncome = 24,
    xnOtherExpense = 25,
    xnReceipt = 26,
    xnPayment = 27,
    xnComplaint = 28,
    xnMemberTopUp = 29,
    xnPointsExchange = 30,
    xnExpenseApplication = 31,
    xnReimbursement = 32,
    xnWorkPlan = 33,
    xnOvertimeLeave = 34,
    xnAccountTransfer = 35,
    xnEquipmentAccident = 36,
    xnEquipmentRepair = 37,
    xnEquipmentEnergy = 38,
    xnEquipmentInspection = 39,
    xnEquipmentLending = 40,
    xnPurchasePriceChange = 41,
    xnOtherDelivery = 42,
    xnDesign = 43,
    xnQuotation = 44,
    xnMaterialReturn = 45,
    xnMaterialIssue = 46,
    xnProductionCheck = 47,
    xnOutsourcingOrder = 49,
    xnRecruitment = 52,
    xnTraining = 53,
    xnExam = 54,
    xnOfficialDocument = 55,
    xnMeeting = 56,
    xnFileRegister = 57,
    xnFileBorrowing = 58,
    xnCertificateRegister = 59,
    xnCertificateBorrowing = 60,
};

// The running number a code carries: its last eight characters when they are
// digits or the code holds no "-", else the text after the first "-".  ok is
// false when that part is not a number.
int RunningNumberOfCode(const QString& code, bool* ok);

// Takes the next code of a series and advances its counter to the code's
// running number + 1.  Call it inside the save's transaction: the series row
// stays locked until that transaction ends, and a rollback gives the number
// back.  Without an open transaction it runs in one of its own.  When the
// series yields no code, `code` keeps its value and nothing changes.
// False on a database error or a code without a running number.
bool NextDocumentCode(QSqlDatabase db, int xuNo, int reserved, QString& code,
                      QSqlError* error = nullptr);

// The series' next code as the WITH item of the statement that writes the
// numbered row, so that row and code go in one round trip: binds the series
// at `series` (":xuno", or "?" among positional values), and
// "(select code from series_code)" reads the code.  It yields none where
// NextDocumentCode asks fn_TakeDanCode (no such series, or its counter past
// its highest number): the caller then numbers by NextDocumentCode.
QString SeriesCodeWith(const QString& series = QStringLiteral(":xuno"));

// prefix + "-" + the next sub-number among the stock documents numbered
// prefix + "-" + n; prefix + "-1" for the first one.  Two savers numbering
// after the same prefix wait for each other until the first one's
// transaction ends.  False, with a message in `error`, when such a
// document's sub-number is not a number.
bool NextInOutNo(QSqlDatabase db, const QString& prefix, QString& number,
                 QSqlError* error = nullptr);
