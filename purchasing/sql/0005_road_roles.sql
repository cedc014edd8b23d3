-- The purchase kinds' road roles (core/StockKindRoles.h, as
-- purchasing/PurchaseKinds.cpp declares them): the pick-up road collects the
-- receipt and the return (1024); the return (12) is a return (4096).
insert into StockKindRole (InOutType, Roles) values (11, 1024), (12, 1024 | 4096)
    on conflict (InOutType) do update set Roles = StockKindRole.Roles | excluded.Roles;
