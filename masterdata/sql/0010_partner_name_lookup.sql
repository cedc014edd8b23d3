-- Partner names are compared without letter case and blanks around (the
-- edit dialog's check, the import's skip of a name that exists): one index
-- keeps an import of many partners from reading the table once per row.
create index if not exists clientinfo_name_lookup on ClientInfo (lower(btrim(ClientName)));
