-- Subcontracting of service orders: the settled mark of the subcontract
-- money and the order form's save.

-- What is still owed to the subcontractor after the order's payments, and
-- the settled mark exactly when that is 0 (kept with its first date and
-- person while it stays 0, cleared as soon as something is owed again); a
-- settled subcontract has no next payment date.  Called by both roads that
-- pay a subcontractor, after they raised WtFkMoneys in the same transaction.
create or replace function subcontract_settle(p_FixNum integer, p_Man varchar)
returns void
language sql
as $$
    update FixRepInfo
       set WtQKMoney = coalesce(WtMoneys, 0) - coalesce(WtFkMoneys, 0),
           WtSYDate = case when coalesce(WtMoneys, 0) - coalesce(WtFkMoneys, 0) = 0
                           then coalesce(WtSYDate, localtimestamp) end,
           WtSYMan = case when coalesce(WtMoneys, 0) - coalesce(WtFkMoneys, 0) = 0
                          then coalesce(WtSYMan, p_Man) end,
           WtNextDate = case when coalesce(WtMoneys, 0) - coalesce(WtFkMoneys, 0) = 0
                             then null else WtNextDate end
     where FixNum = p_FixNum;
$$;

-- The subcontract order's save: who does the work, when, who arranged it,
-- the note and the agreed amount replaced; the amount paid now (its journal
-- row written by the caller in the same transaction) added to what was
-- paid; then the settlement above and a log row with the operator and
-- terminal.  An order that does not exist raises, so the caller's save fails
-- whole.
create or replace function P_RepFixRepInfoFenbao(p_FixNum integer, p_FixCode varchar, p_Date timestamp,
                                                 p_Man varchar, p_Note varchar, p_Moneys numeric,
                                                 p_Paid numeric, p_Danwei varchar,
                                                 p_Operator varchar, p_Terminal varchar)
returns integer
language plpgsql
as $$
begin
    update FixRepInfo set WtDate = p_Date, WtMan = p_Man, WtNote = p_Note, WtDanwei = p_Danwei,
                          WtMoneys = p_Moneys, WtFkMoneys = coalesce(WtFkMoneys, 0) + coalesce(p_Paid, 0)
     where FixNum = p_FixNum;
    if not found then
        raise exception 'service order % does not exist', p_FixNum;
    end if;
    perform subcontract_settle(p_FixNum, p_Operator);
    insert into z_sys_log (c_userid, c_menu, c_remarks)
    values (p_Operator, '分包单',
            '分包单号：' || coalesce(p_FixCode, '') || '，电脑：' || coalesce(p_Terminal, ''));
    return 1;
end;
$$;
