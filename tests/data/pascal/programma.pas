program Saluto;

{$APPTYPE CONSOLE}

uses SysUtils;

var
  Nome: string;

procedure Saluta(const Chi: string);
begin
  WriteLn('Ciao, ', Chi);
end;

begin
  Nome := 'mondo';
  Saluta(Nome);
end.
