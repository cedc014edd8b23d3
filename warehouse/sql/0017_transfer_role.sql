-- The transfer (kind 2) names its role like every other kind: two rows,
-- out of one store and into another (bit 256, core/StockKindRoles.h).
insert into StockKindRole (InOutType, Roles) values (2, 256)
    on conflict (InOutType) do update set Roles = StockKindRole.Roles | 256;
