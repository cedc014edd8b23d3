-- The next sub-number after a number (the prefix, "-", n) in one round trip:
-- the prefix's advisory lock first, so that two stations numbering after the
-- same prefix wait for each other until the first one commits its document;
-- then the numbers read in a statement of their own, whose snapshot is taken
-- after the lock (a document committed while we waited is seen).  The
-- numbers are read by the byte-wise range of the prefix, which the pattern
-- index serves on a kept plan whatever the prefix holds ("-", "%", "_"); the
-- text after prefix + "-" is the sub-number.  A sub-number that is not a
-- number fails the caller's save rather than being skipped and reused.
create or replace function next_sub_number(p_prefix text)
returns text
language plpgsql
set plan_cache_mode = force_generic_plan
as $$
declare
    v_head text := p_prefix || '-';
    v_highest integer := 0;
    v_suffix text;
begin
    perform pg_advisory_xact_lock(hashtext('StoreGoodsInOut.InOutNo'), hashtext(p_prefix));
    for v_suffix in
        select btrim(substring(InOutNo::text from length(v_head) + 1), E' \t\r\n')
          from StoreGoodsInOut
         where InOutNo::text ~>=~ v_head and InOutNo::text ~<~ (p_prefix || '.')
           and left(InOutNo::text, length(v_head)) = v_head
    loop
        if v_suffix !~ '^[0-9]{1,9}$' then
            raise exception '单号的序号不是数字：%', v_head || v_suffix;
        end if;
        v_highest := greatest(v_highest, v_suffix::integer);
    end loop;
    return v_head || (v_highest + 1);
end
$$;
