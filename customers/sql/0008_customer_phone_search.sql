-- The customer list finds a phone by its leading digits on the main or the
-- spare phone (ILIKE 'digits%').  Pattern indexes let that read an index
-- instead of every customer; they serve equality as well, so they take the
-- place of the plain ones.
drop index if exists custominfo_tel;
drop index if exists custominfo_bytel;
create index if not exists custominfo_tel_prefix on CustomInfo (CustomTel varchar_pattern_ops);
create index if not exists custominfo_bytel_prefix on CustomInfo (CustomByTel varchar_pattern_ops);
