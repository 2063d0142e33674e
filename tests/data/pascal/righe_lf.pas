program RigheLf;

var
  N: Integer;

begin
  N := 1;
  WriteLn(N);
end.
