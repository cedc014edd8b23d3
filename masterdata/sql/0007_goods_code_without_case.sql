-- Goods numbers are typed by people: "a1" finds "A1" and cannot be stored
-- beside it.  The unique constraint follows the column's comparison.
do $$
begin
    if not exists (select 1 from pg_type where typname = 'citext50') then
        create domain citext50 as citext check (char_length(value) <= 50);
    end if;
end
$$;

alter table GoodsInfoList alter column SelfCode type citext50;
