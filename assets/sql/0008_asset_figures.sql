-- Asset figures: FixedSum the assets entered (FixedListInfo) by their entry
-- date (InPutDate) for the document date kind, printed for 1, none for the
-- others; assets name no partner: that grouping gives none.
create or replace function fn_Figures_Assets(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                             p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
declare
    datecol text := (array['inputdate', 'printdate'])[p_datekind + 1];
begin
    perform fn_FigureDateColumn(p_datekind);
    if datecol is null or fn_FigureGroupColumn(p_grouping) = 'clientid' then
        return;
    end if;
    return query execute format($q$
    select %2$s, 'FixedSum'::varchar, count(*)::numeric
      from FixedListInfo a
     where a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
     group by 1
    $q$, datecol, fn_FigureGroupKey(p_grouping, datecol))
    using p_from, p_to, p_depart;
end
$$;
