-- The figure providers group by department, partner, day, month or year.
-- A date grouping's key is the date as an integer (20240305, 202403, 2024)
-- so that every grouping shares the providers' integer GroupKey.

-- The key column a grouping groups by; a date grouping gives its own name,
-- for providers that group by a key column alone to tell it apart.
create or replace function fn_FigureGroupColumn(p_grouping varchar)
returns text
language plpgsql immutable
as $$
begin
    if p_grouping = 'department' then
        return 'departid';
    elsif p_grouping = 'partner' then
        return 'clientid';
    elsif p_grouping in ('day', 'month', 'year') then
        return p_grouping;
    end if;
    raise exception '统计的分组 % 不存在', p_grouping;
end
$$;

-- The group key of a grouping as an expression over the rows aliased a;
-- p_datecolumn names the date a date grouping reads.
create or replace function fn_FigureGroupKey(p_grouping varchar, p_datecolumn text)
returns text
language plpgsql immutable
as $$
begin
    case fn_FigureGroupColumn(p_grouping)
        when 'departid' then return 'a.departid';
        when 'clientid' then return 'a.clientid';
        when 'day' then return format('to_char(a.%I, %L)::integer', p_datecolumn, 'YYYYMMDD');
        when 'month' then return format('to_char(a.%I, %L)::integer', p_datecolumn, 'YYYYMM');
        else return format('to_char(a.%I, %L)::integer', p_datecolumn, 'YYYY');
    end case;
end
$$;

-- Other stock documents: OntherInSum other receipts (kind 0) and
-- OntherSumIn their lines' quantity, OntherOutSum other issues (kind 1) and
-- OntherSumOut their quantity, OntherDBSum transfers (kind 2, counted once
-- by their issuing row).  Split pieces left out.
create or replace function fn_Figures_Stock(p_datekind integer, p_from date, p_to date, p_grouping varchar,
                                            p_depart integer)
returns table (GroupKey integer, Figure varchar, Value numeric)
language plpgsql stable
as $$
begin
    return query execute format($q$
    with docs as (
        select a.InOutRecnum, %2$s as key, a.InOutType
          from StoreGoodsInOut a
         where (a.InOutType in (0, 1) or (a.InOutType = 2 and a.InOutFlags & 1 = 1)) and a.InOutFlags & 64 = 0
           and a.%1$I >= $1 and a.%1$I < $2 and ($3 = -1 or a.DepartID = $3) and %2$s is not null
    ), qty as (
        select b.InOutRecnum, sum(b.Amount) as amount
          from StoreGoodsInOutDetail b
         where b.InOutRecnum in (select d.InOutRecnum from docs d where d.InOutType in (0, 1))
         group by b.InOutRecnum
    ), per as (
        select d.key,
               count(*) filter (where d.InOutType = 0)::numeric as ins,
               coalesce(sum(q.amount) filter (where d.InOutType = 0), 0) as qty_in,
               count(*) filter (where d.InOutType = 1)::numeric as outs,
               coalesce(sum(q.amount) filter (where d.InOutType = 1), 0) as qty_out,
               count(*) filter (where d.InOutType = 2)::numeric as moves
          from docs d left join qty q on q.InOutRecnum = d.InOutRecnum
         group by d.key
    )
    select p.key, f.name::varchar, f.value
      from per p
      cross join lateral (values ('OntherInSum', p.ins), ('OntherSumIn', p.qty_in), ('OntherOutSum', p.outs),
                                 ('OntherSumOut', p.qty_out), ('OntherDBSum', p.moves)) f(name, value)
    $q$, fn_FigureDateColumn(p_datekind), fn_FigureGroupKey(p_grouping, fn_FigureDateColumn(p_datekind)))
    using p_from, p_to, p_depart;
end
$$;
