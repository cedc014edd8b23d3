-- The customer statistics (客户统计) keep the members' changes to the
-- operator's departments too: a member listed for his stored-value or
-- points changes of the range is one changed in a department of the scope
-- (or in none), as the documents are.

-- P_RepSearch_CustomSum: sql/0022_member_figures_in_scope.sql.
