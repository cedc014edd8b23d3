-- The master operator: the trimmed id "admin" in any letter case, the same
-- test the client makes.
create function fn_IsMasterOperator(userid text) returns boolean
    language sql immutable as $$ select lower(btrim(userid)) = 'admin' $$;

-- The master operator's account stays, whichever statement reaches it:
-- without it nobody could assign rights or reset a password again.  Deleting
-- it, or changing its id to another, is refused.
create function z_sys_user_keep_master() returns trigger language plpgsql as $$
begin
    if fn_IsMasterOperator(old.C_userid)
       and (tg_op = 'DELETE' or not fn_IsMasterOperator(new.C_userid)) then
        raise exception '不能删除系统管理员的操作员帐号！';
    end if;
    if tg_op = 'DELETE' then
        return old;
    end if;
    return new;
end;
$$;
create trigger z_sys_user_keep_master before delete or update of C_userid on z_sys_user
    for each row execute function z_sys_user_keep_master();
