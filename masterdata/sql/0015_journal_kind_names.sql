-- What the journal lists call a kind of journal row (FinSyInfo.SyType), each
-- row written by the subsystem that owns the kind in its own sql/ script:
-- its name by direction (SyInout 0 receipt, 1 payment; NULL either) and
-- the entries of the lists' "单据类型" box, in ListOrder.
create table if not exists JournalKindName (
    SyType integer not null,
    SyInout integer,
    Name varchar(20) not null
);
create unique index if not exists journalkindname_kind on JournalKindName (SyType, coalesce(SyInout, -1));

create table if not exists JournalKindChoice (
    Caption varchar(20) primary key,
    SyType integer not null,
    SyInout integer,
    ListOrder integer not null
);

-- The name of a row's kind in its direction; NULL for a kind nobody named.
create or replace function fn_JournalKindName(p_type integer, p_inout integer)
returns varchar
language sql stable
as $$
    select k.Name from JournalKindName k
     where k.SyType = p_type and (k.SyInout is null or k.SyInout = p_inout)
     order by k.SyInout nulls last
     limit 1
$$;

-- The account transfer (SyType 200, Journal::transfer), named by direction.
insert into JournalKindName (SyType, SyInout, Name) values (200, 0, '账务转入'), (200, 1, '账务转出')
    on conflict do nothing;
insert into JournalKindChoice (Caption, SyType, SyInout, ListOrder) values
    ('账务转移', 200, null, 5), ('账务转移转出', 200, 1, 6), ('账务转移转入', 200, 0, 7)
    on conflict do nothing;
