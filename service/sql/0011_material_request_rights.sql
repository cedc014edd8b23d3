-- The material requests' rights to change and delete a request.
insert into PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) values
    (150603, '修改', 150601, ',150000,150600,150601,150603,', 0),
    (150604, '删除', 150601, ',150000,150600,150601,150604,', 0)
on conflict do nothing;
