{ perchŠ Š gi…, per• }
begin end.
