-- The transfer's road role (core/StockKindRoles.h): the pick-up road
-- collects it by its in row (1024).  The other bits the roads read: 512
-- the delivery road takes it to a customer, 2048 the installation road
-- installs it, 4096 it is a return.
insert into StockKindRole (InOutType, Roles) values (2, 1024)
    on conflict (InOutType) do update set Roles = StockKindRole.Roles | 1024;
