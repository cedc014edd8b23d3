-- A new company's first entries of the income items (list 8), the expense
-- items (list 9) and the document types (list 10) of the accounts' own
-- documents; the payment methods (list 11) come with the master data.
insert into SBItemValue (ItemID, ValueOrder, SBValues, ValueFlags) values
    (8, 1, '废料变卖', 1), (8, 2, '租金收入', 1), (8, 3, '利息收入', 1), (8, 4, '其他收入', 1),
    (9, 1, '水电费', 1), (9, 2, '房租', 1), (9, 3, '办公用品', 1), (9, 4, '差旅费', 1), (9, 5, '运输费', 1),
    (10, 1, '收据', 1), (10, 2, '普通发票', 1), (10, 3, '增值税发票', 1), (10, 4, '无票据', 1)
on conflict (ItemID, ValueOrder) do nothing;
