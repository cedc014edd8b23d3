-- The purchase kinds' roles for the server's functions (warehouse's
-- StockKindRole; the bits of core/StockKindRoles.h, as
-- purchasing/PurchaseKinds.cpp declares them): the receipt (11) buys goods
-- (1) owed to the supplier (2), the return (12) too and is dispatched from
-- stock (8), the price change (13) is supplier money and price only (64).
insert into StockKindRole (InOutType, Roles) values (11, 1 | 2), (12, 1 | 2 | 8), (13, 2 | 64)
    on conflict (InOutType) do nothing;
