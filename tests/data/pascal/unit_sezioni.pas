unit Calcoli;

interface

uses
  SysUtils, Classes;

type
  TOperazione = (opSomma, opDifferenza);
  TPunto = record
    X, Y: Integer;
    case Polare: Boolean of
      True: (R, Theta: Double);
  end;
  TCalcolo = class(TObject)
  private
    FValore: Integer;
  public
    class function Crea: TCalcolo;
    procedure Aggiungi(N: Integer); virtual;
  end;
  TEvento = procedure(Sender: TObject) of object;

const
  Massimo = 100;

function Somma(A, B: Integer): Integer;

implementation

var
  Contatore: Integer;

class function TCalcolo.Crea: TCalcolo;
begin
  Result := TCalcolo.Create;
end;

procedure TCalcolo.Aggiungi(N: Integer);
begin
  FValore := FValore + N;
end;

function Somma(A, B: Integer): Integer;
begin
  Result := A + B;
end;

initialization
  Contatore := 0;
finalization
  Contatore := -1;
end.
