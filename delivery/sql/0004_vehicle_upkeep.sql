-- Vehicles in use by their next maintenance date (the upkeep reminder).
create index if not exists carlistinfo_upkeep on CarListInfo (NextBaoyangDate)
    where coalesce(CarFlag, 0) & 1 = 0 and NextBaoyangDate is not null;
