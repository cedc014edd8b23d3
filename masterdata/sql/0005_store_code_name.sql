-- The code and name pair of a store is unique within its kind (letter case
-- ignored), so that two workstations saving the same pair at once cannot
-- both succeed.
create unique index yansecimakf_code_name on YansecimaKf (TypeFlags, lower(TypeCode), lower(TypeName));
