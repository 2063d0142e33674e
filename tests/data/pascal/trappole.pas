unit Trappole;

interface

procedure Esegui(N: Integer);

implementation

{ procedure Finta; begin end; }
procedure Esegui(N: Integer);
  (* un commento con end; e begin
     su due righe *)
  function Doppio(X: Integer): Integer;
  begin
    Result := X * 2; // end; qui non chiude nulla
  end;
var
  Testo: string;
begin
  Testo := 'begin end; case try';
  case N of
    0: begin
         Testo := 'end.'#13#10'{';
       end;
  else
    try
      N := Doppio(N);
    finally
      Testo := '';
    end;
  end;
end;

end.
