-- The order query and the production reports: their date kinds (the order
-- date is indexed already) and the department filter.
create index if not exists madeinfomaster_print_date on MadeInfoMaster (PrintDate) where PrintDate is not null;
create index if not exists madeinfomaster_check_date on MadeInfoMaster (CheckDate) where CheckDate is not null;
create index if not exists madeinfomaster_end_date on MadeInfoMaster (SuccEndDate) where SuccEndDate is not null;
create index if not exists madeinfomaster_cost_date on MadeInfoMaster (CBHSDate) where CBHSDate is not null;
create index if not exists madeinfomaster_depart on MadeInfoMaster (DepartID) where DepartID is not null;
