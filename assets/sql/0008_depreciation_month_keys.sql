-- The month indexes carry the asset too.  Before a table is analysed (a
-- month's rows inserted in the run's own transaction) the planner rates the
-- month index and the key alike; on the month alone a lookup of one asset's
-- month (fn_GetDepMoney, once per asset) read every row of the month.
drop index if exists fixed_workvalue_month;
create index if not exists fixed_workvalue_month_asset on Fixed_WorkValue (LYear, LMonth, FixID);
drop index if exists fixed_depvalue_month;
create index if not exists fixed_depvalue_month_asset on Fixed_DepValue (LYear, LMonth, FixID);
