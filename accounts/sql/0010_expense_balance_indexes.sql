-- The expense balances group the applications and reimbursements by person
-- (SellMan, compared without letter case as person codes are) and read one
-- person's alone; their date kinds use qtsk_type_date, qtsk_type_print and
-- qtsk_type_check.
create index if not exists qtsk_person_kind on qtsk ((SellMan::citext), InOutType);
