-- Plates are typed by people: they compare without letter case everywhere,
-- so the unique plate index refuses "京a123" beside "京A123" and the records
-- naming a plate join alike.  Plates are kept trimmed; a missing flag is 0.
update CarListInfo set CarCPH = btrim(CarCPH) where CarCPH <> btrim(CarCPH);
update CarListInfo set CarFlag = 0 where CarFlag is null;
alter table CarListInfo alter column CarCPH type citext20;
alter table CarListInfo alter column CarFlag set not null;
alter table CarDelivery alter column CarCPH type citext20;
alter table CarFuzhuInfo add column if not exists CarCPH citext20;
alter table CarFuzhuInfo alter column CarCPH type citext20;
