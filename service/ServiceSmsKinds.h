#pragma once

// The installation and after-sales messages of the SMS send list
// (dx.dxlx): to the staff dispatched and to the customer, for an
// installation and for a service; and the follow-up's.  None is listed in
// the queue.  The service order forms and lists send the after-sales ones.
inline constexpr int SmsInstallStaffKind = 10;
inline constexpr int SmsInstallCustomerKind = 11;
inline constexpr int SmsServiceStaffKind = 12;
inline constexpr int SmsServiceCustomerKind = 13;
inline constexpr int SmsServiceFollowUpKind = 14;

// Registers them with the send list (masterdata/SmsSendList.h); a second
// call changes nothing.  RegisterServiceTargets() calls it.
void RegisterServiceSmsKinds();
