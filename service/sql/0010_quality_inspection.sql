-- The quality inspection of a service order: its four quality columns and
-- an operation-log row with the operator and terminal; an order that does
-- not exist raises, so the caller's save fails whole.
create or replace function P_RepFixRepInfoZhiling(p_FixNum integer, p_FixCode varchar, p_When timestamp,
                                                  p_Man varchar, p_Note varchar, p_Result varchar,
                                                  p_Operator varchar, p_Terminal varchar)
returns integer
language plpgsql
as $$
begin
    update FixRepInfo set ZhiliangDate = p_When, ZhiliangMan = p_Man, ZhiliangNote = p_Note,
                          ZhiliangReult = p_Result
     where FixNum = p_FixNum;
    if not found then
        raise exception 'service order % does not exist', p_FixNum;
    end if;
    insert into z_sys_log (c_userid, c_menu, c_remarks)
    values (p_Operator, '质量检验单',
            '质量检验单号：' || coalesce(p_FixCode, '') || '，电脑：' || coalesce(p_Terminal, ''));
    return 1;
end;
$$;

-- The tracking notes' rights under 信息跟踪.
insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values
    (150402, '修改', 150400, ',150000,150300,150400,150402,', 0),
    (150403, '删除', 150400, ',150000,150300,150400,150403,', 0)
on conflict do nothing;
