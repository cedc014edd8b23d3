-- What has no department is grouped under key 0 instead of being left out,
-- so that the departments' figures add up to the company's; a chosen
-- department still narrows to its own rows.  DepartID 0 is never given
-- (the key starts at 1).
create or replace function fn_FigureGroupKey(p_grouping varchar, p_datecolumn text)
returns text
language plpgsql immutable
as $$
begin
    case fn_FigureGroupColumn(p_grouping)
        when 'departid' then return 'coalesce(a.departid, 0)';
        when 'clientid' then return 'a.clientid';
        when 'day' then return format('to_char(a.%I, %L)::integer', p_datecolumn, 'YYYYMMDD');
        when 'month' then return format('to_char(a.%I, %L)::integer', p_datecolumn, 'YYYYMM');
        else return format('to_char(a.%I, %L)::integer', p_datecolumn, 'YYYY');
    end case;
end
$$;
