-- Ids and codes that people type compare without letter case, so "admin"
-- finds "ADMIN" and "a1" cannot be stored beside "A1".  citext is a trusted
-- extension: the database owner creates it.  A domain citextN keeps the
-- declared length N (edits read it from the name), so a code column is
-- declared "citext20" where it would be varchar(20).
create extension if not exists citext;

create domain citext20 as citext check (char_length(value) <= 20);
create domain citext40 as citext check (char_length(value) <= 40);

alter table z_sys_user alter column C_userid type citext20;
alter table UserPower alter column UserID type citext20;
alter table UserSysOk alter column Zhongduan type citext40;
