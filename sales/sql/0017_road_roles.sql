-- The sales kinds' road roles (core/StockKindRoles.h, as sales/SalesKinds.cpp
-- declares them): the delivery road takes both to a customer (512), the
-- installation road installs them (2048); the return (17) is a return (4096).
insert into StockKindRole (InOutType, Roles) values (16, 512 | 2048), (17, 512 | 2048 | 4096)
    on conflict (InOutType) do update set Roles = StockKindRole.Roles | excluded.Roles;
