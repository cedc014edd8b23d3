-- The production kinds' roles for the server's functions (warehouse's
-- StockKindRole; the bits of core/StockKindRoles.h, as
-- production/ProductionKinds.cpp declares them): the material return (18)
-- and issue (19) are material (32), the production receipt (20) goods made
-- here (16).
insert into StockKindRole (InOutType, Roles) values (18, 32), (19, 32), (20, 16)
    on conflict (InOutType) do nothing;
