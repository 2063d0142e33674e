unit Stampa;

interface

{$IFDEF WINDOWS}
procedure Stampa(const Testo: WideString);
{$ELSE}
procedure Stampa(const Testo: string);
{$ENDIF}

implementation

{$IFDEF WINDOWS}
procedure Stampa(const Testo: WideString);
{$ELSE}
procedure Stampa(const Testo: string);
{$ENDIF}
begin
  WriteLn(Testo);
end;

procedure Fine;
begin
end;

end.
