-- Partner codes are typed by people: "a01" finds "A01" and cannot be stored
-- beside it.  The unique constraint follows the column's comparison.
create domain citext30 as citext check (char_length(value) <= 30);
alter table ClientInfo alter column ClientCode type citext30;

-- A type node's list: the partners filed directly under it, by code.
create index if not exists clientinfo_type_code on ClientInfo (TypeID, ClientCode);
