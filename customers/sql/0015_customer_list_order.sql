-- The customer list tests the state bit (CustomFlag & 1), an expression
-- the planner guesses at half a percent of the rows; with its statistics it
-- sees the third of the customers a list shows and reads them in code order
-- from custominfo_code instead of sorting them by their codes (a citext
-- sort of every row, most of the list's server time).
create statistics if not exists custominfo_state on (CustomFlag & 1) from CustomInfo;
analyze CustomInfo;
