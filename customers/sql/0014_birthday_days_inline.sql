-- The days to a birthday as one expression and not strict, so that the
-- planner puts it into the customer list's statement instead of calling the
-- function once a row (NULL in, NULL out as before).
create or replace function birthday_days(d date, today date) returns integer
language sql immutable parallel safe
as $$
    select case when (d + make_interval(years => extract(year from today)::integer
                                                  - extract(year from d)::integer))::date >= today
                then (d + make_interval(years => extract(year from today)::integer
                                                  - extract(year from d)::integer))::date - today end
$$;
