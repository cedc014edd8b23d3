-- The birthday reminder counts from the index alone: it carries the date
-- and the department.
drop index if exists custominfo_birthday;
create index custominfo_birthday on CustomInfo (birthday_key(BirthDate))
    include (BirthDate, DepartID) where CustomFlag & 1 = 0 and BirthDate is not null;
