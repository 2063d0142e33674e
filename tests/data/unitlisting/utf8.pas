program Caffè;
{ prezzo in € }
begin end.
