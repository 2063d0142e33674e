unit Archivio;

{$mode objfpc}{$H+}

interface

{$IFDEF WINDOWS}
uses
  Windows, Classes;
{$ELSE}
uses
  BaseUnix, Classes;
{$ENDIF}

type
  { TArchivio tiene le schede in memoria }
  TArchivio = class
  private
    FSchede: TStringList;
  public
    constructor Create;
    destructor Destroy; override;
  end;

implementation

constructor TArchivio.Create;
begin
  FSchede := TStringList.Create;
end;

(* Libera le schede
   prima dell'oggetto *)
destructor TArchivio.Destroy;
begin
  FSchede.Free;
  inherited Destroy;
end;

end.
