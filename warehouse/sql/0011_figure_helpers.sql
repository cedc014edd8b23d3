-- Shared pieces of the figure providers: every subsystem answers
-- fn_Figures_<area>(date kind, from, to, grouping, department) with rows
-- (GroupKey, Figure, Value), one per group and named figure, so that the
-- statistics gather the figures of every area without knowing its tables.

-- The stock documents' date column of a date kind: 0 the document date,
-- 1 printed, 2 approved, 3 followed up.
create or replace function fn_FigureDateColumn(p_datekind integer)
returns text
language plpgsql immutable
as $$
begin
    if p_datekind is null or p_datekind not between 0 and 3 then
        raise exception '统计的日期类型 % 不存在', p_datekind;
    end if;
    -- folded as the unquoted names are
    return (array['inoutdate', 'printdate', 'checkdate', 'endhuifangdate'])[p_datekind + 1];
end
$$;

-- The key column a grouping groups by (folded as the unquoted names are): the department or the partner.
create or replace function fn_FigureGroupColumn(p_grouping varchar)
returns text
language plpgsql immutable
as $$
begin
    if p_grouping = 'department' then
        return 'departid';
    elsif p_grouping = 'partner' then
        return 'clientid';
    end if;
    raise exception '统计的分组 % 不存在', p_grouping;
end
$$;
