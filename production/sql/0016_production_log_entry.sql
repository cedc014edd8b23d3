-- One system entry in a production order's log, with the step's
-- operation-log row when a module is named.  A failure to write them is
-- caught here, inside the block's own subtransaction on the server, and
-- given back as its message (NULL when written): the step that calls it
-- goes on, and needs no savepoint round trips of its own around it.
create or replace function add_production_log(p_order integer, p_note text, p_man text, p_pc text,
                                              p_module text default null, p_remark text default null)
returns text language plpgsql as $$
begin
    insert into MadeInfo_Log (ScRecNum, LogNote, InputMan, PcName, SFlag)
        values (p_order, p_note, p_man, p_pc, 0);
    if p_module is not null then
        insert into z_sys_log (c_userid, c_menu, c_remarks, c_yylb) values (p_man, p_module, p_remark, '');
    end if;
    return null;
exception when others then
    return sqlerrm;
end $$;
