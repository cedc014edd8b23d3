#pragma once

// The customers' messages of the SMS send list and queue (dx.dxlx), each
// listed in the queue: the customer list's and the customer birthdays'
// mass message, the member's after a points exchange and after a top-up,
// and the promotion's, queued without the send list.
inline constexpr int SmsCustomerMassKind = 6;
inline constexpr int SmsPointsExchangeKind = 7;
inline constexpr int SmsTopUpKind = 8;
inline constexpr int SmsPromotionKind = 10;

// Registers them with the send list and the queue's lists
// (masterdata/SmsSendList.h); a second call changes nothing.
// RegisterCustomersTargets() calls it.
void RegisterCustomerSmsKinds();
